-- Lintara database on PostgreSQL. Names are written unquoted, as the program writes them,
-- so PostgreSQL folds their Latin letters to lower case ("ID" is stored as id).

CREATE TABLE H_出租表 (
    ID serial PRIMARY KEY,
    收件号 varchar(10),
    房屋地址 varchar(100),
    建筑面积 integer,
    房型 varchar(20),
    朝向 varchar(20),
    楼层 integer,
    租金 numeric(19,4),
    区域 varchar(20),
    竣工日期 date,
    产权证号 varchar(50),
    房屋设施 varchar(200),
    装修情况 varchar(100),
    交通情况 varchar(100),
    周围环境 varchar(200),
    联系人 varchar(50),
    联系电话一 varchar(40),
    联系电话二 varchar(40),
    联系人身份证号 varchar(17),
    出租方备注 varchar(200),
    编辑人 varchar(20),
    编辑日期 date,
    承租人姓名 varchar(20),
    承租人联系电话 varchar(20),
    承租人身份证号码 varchar(20),
    承租价格 numeric(19,4),
    承租日期 date,
    承租截止日期 date,
    承租方备注 varchar(200),
    状态位 varchar(6),
    受理人 varchar(20),
    受理日期 date,
    合同号 varchar(20),
    佣金金额 numeric(19,4),
    跟踪报警标志 boolean DEFAULT false,
    跟踪报警日期 date,
    编辑人代码 varchar(20),
    受理人代码 varchar(20)
);

CREATE TABLE H_出售表 (
    ID serial PRIMARY KEY,
    收件号 varchar(10),
    房屋地址 varchar(100),
    建筑面积 integer,
    房型 varchar(20),
    朝向 varchar(20),
    楼层 integer,
    产别 varchar(20),
    售价 numeric(19,4),
    区域 varchar(20),
    竣工日期 date,
    使用年限 integer,
    产权证号 varchar(50),
    房屋设施 varchar(200),
    装修情况 varchar(100),
    交通情况 varchar(100),
    周围环境 varchar(200),
    联系人 varchar(50),
    联系电话一 varchar(40),
    联系电话二 varchar(40),
    联系人身份证号 varchar(17),
    出租方备注 varchar(200),
    编辑人 varchar(20),
    编辑日期 date,
    购买人姓名 varchar(20),
    购买人联系电话 varchar(20),
    购买人身份证号码 varchar(20),
    购买价格 numeric(19,4),
    购买日期 date,
    购买方备注 varchar(200),
    状态位 varchar(6),
    受理人 varchar(20),
    受理日期 date,
    合同号 varchar(20),
    佣金金额 numeric(19,4),
    编辑人代码 varchar(20),
    受理人代码 varchar(20)
);

CREATE TABLE H_求租表 (
    ID serial PRIMARY KEY,
    收件号 varchar(10),
    房屋地址 varchar(100),
    建筑面积 integer,
    房型 varchar(20),
    朝向 varchar(20),
    楼层 integer,
    租金 numeric(19,4),
    区域 varchar(20),
    房屋设施 varchar(200),
    装修情况 varchar(100),
    交通情况 varchar(100),
    周围环境 varchar(200),
    联系人 varchar(50),
    联系电话一 varchar(40),
    联系电话二 varchar(40),
    联系人身份证号 varchar(17),
    备注 varchar(200),
    编辑人 varchar(20),
    编辑日期 date,
    编辑人代码 varchar(20)
);

CREATE TABLE H_求购表 (
    ID serial PRIMARY KEY,
    收件号 varchar(10),
    房屋地址 varchar(100),
    建筑面积 integer,
    房型 varchar(20),
    朝向 varchar(20),
    楼层 integer,
    售价 numeric(19,4),
    区域 varchar(20),
    房屋设施 varchar(200),
    装修情况 varchar(100),
    交通情况 varchar(100),
    周围环境 varchar(200),
    联系人 varchar(50),
    联系电话一 varchar(40),
    联系电话二 varchar(40),
    联系人身份证号 varchar(17),
    备注 varchar(200),
    编辑人 varchar(20),
    编辑日期 date,
    编辑人代码 varchar(20)
);

CREATE TABLE S_用户表 (
    编号 serial PRIMARY KEY,
    用户代码 varchar(20),
    用户口令 varchar(128),
    用户姓名 varchar(20),
    类型 varchar(10)
);

CREATE TABLE S_字典 (
    TypeName varchar(20) NOT NULL,
    Value varchar(50) NOT NULL
);

CREATE TABLE S_参数表 (
    编码 varchar(20) NOT NULL,
    参数值 varchar(50),
    PRIMARY KEY (编码)
);

CREATE TABLE S_收件单号 (
    Billtype varchar(10) NOT NULL,
    BillNo integer,
    PRIMARY KEY (Billtype)
);

CREATE TABLE S_企业信息 (
    编码 varchar(10) NOT NULL,
    企业名称 varchar(100),
    企业地址 varchar(100),
    联系电话 varchar(40),
    网址 varchar(100),
    电子邮件 varchar(100),
    PRIMARY KEY (编码)
);

CREATE TABLE S_操作日志 (
    编号 serial PRIMARY KEY,
    操作时间 varchar(19),
    用户代码 varchar(20),
    操作人 varchar(20),
    工作站 varchar(64),
    业务 varchar(20),
    表名 varchar(20),
    记录号 varchar(60),
    收件号 varchar(10),
    操作 varchar(10),
    变更内容 varchar(4000)
);

CREATE TABLE S_检索表 (
    检索词 varchar(8) COLLATE "C" NOT NULL,
    类别 integer NOT NULL,
    记录ID integer NOT NULL,
    PRIMARY KEY (类别, 检索词, 记录ID)
);

CREATE TABLE S_成交记录 (
    编号 serial PRIMARY KEY,
    业务 varchar(4),
    记录ID integer,
    收件号 varchar(10),
    成交日期 date,
    受理人代码 varchar(20),
    受理人 varchar(20),
    客户 varchar(20),
    成交价格 numeric(19,4),
    佣金金额 numeric(19,4),
    合同号 varchar(20),
    状态 varchar(4),
    结束日期 date,
    分成数 integer
);

CREATE TABLE S_佣金分成 (
    编号 serial PRIMARY KEY,
    成交编号 integer,
    用户代码 varchar(20),
    比例 numeric(19,4)
);

CREATE TABLE S_用户权限 (
    用户代码 varchar(20) NOT NULL,
    权限 varchar(20) NOT NULL,
    允许 varchar(1),
    PRIMARY KEY (用户代码, 权限)
);

CREATE TABLE S_照片表 (
    编号 serial PRIMARY KEY,
    表名 varchar(20),
    记录ID integer,
    序号 integer,
    封面 boolean DEFAULT false,
    图片 bytea,
    缩略图 bytea,
    宽度 integer,
    高度 integer,
    字节数 integer,
    添加时间 varchar(19),
    用户代码 varchar(20)
);

CREATE TABLE S_跟进记录 (
    编号 serial PRIMARY KEY,
    表名 varchar(20),
    记录ID integer,
    跟进时间 varchar(19),
    用户代码 varchar(20),
    方式 varchar(10),
    内容 varchar(500),
    下次日期 date,
    已办 integer,
    带看编号 integer
);

CREATE TABLE S_带看记录 (
    编号 serial PRIMARY KEY,
    需求表名 varchar(20),
    需求ID integer,
    房源表名 varchar(20),
    房源ID integer,
    计划时间 varchar(16),
    用户代码 varchar(20),
    结果 varchar(10),
    备注 varchar(200)
);

CREATE INDEX IX_出租表_编辑日期 ON H_出租表 (编辑日期);
CREATE INDEX IX_出租表_跟踪报警日期 ON H_出租表 (跟踪报警日期);
CREATE INDEX IX_出售表_编辑日期 ON H_出售表 (编辑日期);
CREATE INDEX IX_求租表_编辑日期 ON H_求租表 (编辑日期);
CREATE INDEX IX_求购表_编辑日期 ON H_求购表 (编辑日期);
CREATE INDEX IX_字典_TypeName ON S_字典 (TypeName);
CREATE INDEX IX_操作日志_操作时间 ON S_操作日志 (操作时间);
CREATE INDEX IX_出租表_受理日期 ON H_出租表 (受理日期, 状态位, 受理人, 佣金金额);
CREATE INDEX IX_出售表_受理日期 ON H_出售表 (受理日期, 状态位, 受理人, 佣金金额);
CREATE INDEX IX_成交记录_成交日期 ON S_成交记录 (成交日期, 状态, 业务, 受理人代码, 受理人, 佣金金额, 分成数);
CREATE INDEX IX_成交记录_记录ID ON S_成交记录 (记录ID, 业务, 状态);
CREATE INDEX IX_佣金分成_成交编号 ON S_佣金分成 (成交编号);
CREATE INDEX IX_出租表_编辑人 ON H_出租表 (编辑人, 编辑日期);
CREATE INDEX IX_出售表_编辑人 ON H_出售表 (编辑人, 编辑日期);
CREATE INDEX IX_求租表_编辑人 ON H_求租表 (编辑人, 编辑日期);
CREATE INDEX IX_求购表_编辑人 ON H_求购表 (编辑人, 编辑日期);
CREATE INDEX IX_照片表_记录 ON S_照片表 (表名, 记录ID, 序号);
CREATE INDEX IX_成交记录_明细 ON S_成交记录 (成交日期, 收件号, 业务, 编号, 状态, 记录ID, 受理人代码, 受理人, 客户, 成交价格, 佣金金额, 分成数);
CREATE INDEX IX_出租表_明细 ON H_出租表 (ID, 房屋地址, 区域, 房型);
CREATE INDEX IX_出售表_明细 ON H_出售表 (ID, 房屋地址, 区域, 房型);
CREATE INDEX IX_出租表_库存 ON H_出租表 (状态位, 编辑日期, 受理日期, 区域, 房型);
CREATE INDEX IX_出售表_库存 ON H_出售表 (状态位, 编辑日期, 受理日期, 区域, 房型);
CREATE INDEX IX_跟进记录_记录 ON S_跟进记录 (表名, 记录ID, 跟进时间);
CREATE INDEX IX_跟进记录_到期 ON S_跟进记录 (用户代码, 已办, 表名, 下次日期);
CREATE INDEX IX_跟进记录_跟进时间 ON S_跟进记录 (跟进时间, 用户代码);
CREATE INDEX IX_带看记录_房源 ON S_带看记录 (房源表名, 房源ID);
CREATE INDEX IX_带看记录_需求 ON S_带看记录 (需求表名, 需求ID);
CREATE INDEX IX_带看记录_计划时间 ON S_带看记录 (计划时间, 用户代码);
CREATE INDEX IX_出租表_配对 ON H_出租表 ((TRIM(状态位)), (TRIM(区域)), (房型));
CREATE INDEX IX_出租表_配对房型 ON H_出租表 ((TRIM(状态位)), (房型));
CREATE INDEX IX_出售表_配对 ON H_出售表 ((TRIM(状态位)), (TRIM(区域)), (房型));
CREATE INDEX IX_出售表_配对房型 ON H_出售表 ((TRIM(状态位)), (房型));
CREATE INDEX IX_求租表_配对 ON H_求租表 ((COALESCE(TRIM(区域), '')), (COALESCE(房型, '')));
CREATE INDEX IX_求购表_配对 ON H_求购表 ((COALESCE(TRIM(区域), '')), (COALESCE(房型, '')));
CREATE INDEX IX_出租表_电话一键 ON H_出租表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(联系电话一, ' ', ''), '　', ''), '-', ''), '—', ''), '(', ''), ')', ''), '（', ''), '）', ''), '+', '')));
CREATE INDEX IX_出租表_电话二键 ON H_出租表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(联系电话二, ' ', ''), '　', ''), '-', ''), '—', ''), '(', ''), ')', ''), '（', ''), '）', ''), '+', '')));
CREATE INDEX IX_出租表_地址键 ON H_出租表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(房屋地址, ' ', ''), '　', ''), '-', ''), '—', ''), '_', ''), ',', ''), '.', ''), '，', ''), '。', ''), '、', ''), '(', ''), ')', ''), '（', ''), '）', ''), '#', ''), '/', ''), '·', ''), '：', '')));
CREATE INDEX IX_出售表_电话一键 ON H_出售表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(联系电话一, ' ', ''), '　', ''), '-', ''), '—', ''), '(', ''), ')', ''), '（', ''), '）', ''), '+', '')));
CREATE INDEX IX_出售表_电话二键 ON H_出售表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(联系电话二, ' ', ''), '　', ''), '-', ''), '—', ''), '(', ''), ')', ''), '（', ''), '）', ''), '+', '')));
CREATE INDEX IX_出售表_地址键 ON H_出售表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(房屋地址, ' ', ''), '　', ''), '-', ''), '—', ''), '_', ''), ',', ''), '.', ''), '，', ''), '。', ''), '、', ''), '(', ''), ')', ''), '（', ''), '）', ''), '#', ''), '/', ''), '·', ''), '：', '')));
CREATE INDEX IX_求租表_电话一键 ON H_求租表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(联系电话一, ' ', ''), '　', ''), '-', ''), '—', ''), '(', ''), ')', ''), '（', ''), '）', ''), '+', '')));
CREATE INDEX IX_求租表_电话二键 ON H_求租表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(联系电话二, ' ', ''), '　', ''), '-', ''), '—', ''), '(', ''), ')', ''), '（', ''), '）', ''), '+', '')));
CREATE INDEX IX_求购表_电话一键 ON H_求购表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(联系电话一, ' ', ''), '　', ''), '-', ''), '—', ''), '(', ''), ')', ''), '（', ''), '）', ''), '+', '')));
CREATE INDEX IX_求购表_电话二键 ON H_求购表 ((REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(联系电话二, ' ', ''), '　', ''), '-', ''), '—', ''), '(', ''), ')', ''), '（', ''), '）', ''), '+', '')));
CREATE OR REPLACE FUNCTION lintara_grams(类别 integer, 文本 text) RETURNS integer[] LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS 'SELECT array(SELECT hashtext(substr(l, i, CASE WHEN ascii(substr(l, i, 1)) BETWEEN 48 AND 57 THEN 3 ELSE 2 END)) # $1 FROM unnest(string_to_array($2, chr(10))) l, generate_series(1, length(l)) i)';
CREATE TABLE S_检索文 (
    类别 integer NOT NULL,
    记录ID integer NOT NULL,
    收件号 varchar(20) COLLATE "C",
    文本 text NOT NULL,
    显示 text NOT NULL,
    PRIMARY KEY (类别, 记录ID)
);
CREATE INDEX IX_检索文_检索词 ON S_检索文 USING gin (lintara_grams(类别, 文本));
CREATE INDEX IX_检索文_收件号 ON S_检索文 (类别, 收件号);
CREATE TABLE IF NOT EXISTS S_检索进度 (类别 integer PRIMARY KEY, 已建至 integer NOT NULL);

-- Bill-number counters: "A" lease, "B" sale, "E" rent and purchase demands.
INSERT INTO S_收件单号 (Billtype, BillNo) VALUES ('A', 1);
INSERT INTO S_收件单号 (Billtype, BillNo) VALUES ('B', 1);
INSERT INTO S_收件单号 (Billtype, BillNo) VALUES ('E', 1);

-- System parameters; the program updates them but never inserts them.
INSERT INTO S_参数表 (编码, 参数值) VALUES ('PrintModal', 'Preview');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('CCYJ', '2');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('CZYJ', '50');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('QZQGYJ', '10');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('AJYJ', '1');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('DLXSYJ', '3');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('DBZQF', '1');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('DisPlayTel', '1');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('PDJG', '15');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('PDMJ', '20');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('ZPXE', '2048');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('GJTS', '15');
INSERT INTO S_参数表 (编码, 参数值) VALUES ('SchemaVersion', '13');

-- The agency's company profile.
INSERT INTO S_企业信息 (编码, 企业名称, 企业地址, 联系电话, 网址, 电子邮件) VALUES ('01', '恒信房屋中介服务有限公司', '杭州市西湖区文三路168号', '0571-88123456', 'http://www.hengxinfw.com.cn', 'service@hengxinfw.com.cn');

-- Pick lists.
INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '西湖区');
INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '上城区');
INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '拱墅区');
INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '滨江区');
INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '萧山区');
INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '余杭区');
INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '临平区');
INSERT INTO S_字典 (TypeName, Value) VALUES ('区域', '钱塘区');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '一室零厅');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '一室一厅');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '两室一厅');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '两室两厅');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '三室一厅');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '三室两厅');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '四室两厅');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '复式');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '别墅');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房型', '店面');
INSERT INTO S_字典 (TypeName, Value) VALUES ('朝向', '朝南');
INSERT INTO S_字典 (TypeName, Value) VALUES ('朝向', '朝北');
INSERT INTO S_字典 (TypeName, Value) VALUES ('朝向', '朝东');
INSERT INTO S_字典 (TypeName, Value) VALUES ('朝向', '朝西');
INSERT INTO S_字典 (TypeName, Value) VALUES ('朝向', '南北');
INSERT INTO S_字典 (TypeName, Value) VALUES ('朝向', '东西');
INSERT INTO S_字典 (TypeName, Value) VALUES ('朝向', '东南');
INSERT INTO S_字典 (TypeName, Value) VALUES ('朝向', '西南');
INSERT INTO S_字典 (TypeName, Value) VALUES ('装修情况', '毛坯');
INSERT INTO S_字典 (TypeName, Value) VALUES ('装修情况', '简单装修');
INSERT INTO S_字典 (TypeName, Value) VALUES ('装修情况', '中等装修');
INSERT INTO S_字典 (TypeName, Value) VALUES ('装修情况', '精装修');
INSERT INTO S_字典 (TypeName, Value) VALUES ('装修情况', '豪华装修');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '水');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '电');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '煤气');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '暖气');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '有线电视');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '宽带');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '电话');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '空调');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '热水器');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '洗衣机');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '冰箱');
INSERT INTO S_字典 (TypeName, Value) VALUES ('房屋设施', '家具');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '学校');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '幼儿园');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '医院');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '超市');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '菜场');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '银行');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '公园');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '公交站');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '地铁站');
INSERT INTO S_字典 (TypeName, Value) VALUES ('周围环境', '商场');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产权证号头', '杭房权证西字第');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产权证号头', '杭房权证上字第');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产权证号头', '杭房权证拱字第');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产权证号头', '杭房权证滨字第');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产权证号头', '杭房权证萧字第');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产权证号头', '杭房权证余字第');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产别', '商品房');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产别', '房改房');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产别', '经济适用房');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产别', '私房');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产别', '公房');
INSERT INTO S_字典 (TypeName, Value) VALUES ('产别', '集资房');
INSERT INTO S_字典 (TypeName, Value) VALUES ('跟进方式', '电话');
INSERT INTO S_字典 (TypeName, Value) VALUES ('跟进方式', '面谈');
INSERT INTO S_字典 (TypeName, Value) VALUES ('跟进方式', '短信');
INSERT INTO S_字典 (TypeName, Value) VALUES ('跟进方式', '带看');
INSERT INTO S_字典 (TypeName, Value) VALUES ('跟进方式', '其他');

