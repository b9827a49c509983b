create table "HR"."ORDERS" (
"ID" number(10) not null ,
"NAME" varchar2(40) DEFAULT 'O''Brien' ,
"ACTIVE" number(1) DEFAULT 1 ,
"LEVEL_NO" number(1) DEFAULT 7 ,
"CREATED" date DEFAULT sysdate ,
"STAMP" timestamp DEFAULT CURRENT_TIMESTAMP ,
"NOTE" nvarchar2(255),
"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234" varchar2(10) DEFAULT 'a' ,
CONSTRAINT pk_ORDERS PRIMARY KEY("ID")
)
create index IDX_A_ORDERS on "HR"."ORDERS" ("NAME")
create unique index IDX_B_ORDERS on "HR"."ORDERS" ("ACTIVE","CREATED")
create index IDX_LONG_ORDERS on "HR"."ORDERS" ("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234")
